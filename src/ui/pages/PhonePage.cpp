/*
 * Builds the phone settings page: a PIN field named by its subtitle and one check box, each bound
 * through the page's binder to the pin and dst fields of the context's configuration once all
 * widgets exist.
 */
#include "PhonePage.h"

#include "ui/widgets/PageParts.h"
#include "ui/widgets/Theme.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ui {

PhonePage::PhonePage(PageContext &context, QWidget *parent)
    : Page(PageId::Phone, context, parent), m_binder(context)
{
    QVBoxLayout *content = buildFrame(QStringLiteral("P_Phone_Set"), QStringLiteral("TntL_Title_PhoneSet"));
    const SubTitle title = makeSubTitle(QStringLiteral("TntL_SubTitle_PhoneSet_Pin"), this);
    content->addWidget(title.bar);
    auto *pin = new QLineEdit(this);
    pin->setObjectName(QStringLiteral("TntE_PIN"));
    // The field takes its accessible name from the subtitle's label, which is looked up by its
    // object name inside the bar.
    setNameSource(pin, {title.bar->findChild<QLabel *>(QStringLiteral("TntL_SubTitle_PhoneSet_Pin"))});
    pin->setFixedWidth(120);
    content->addWidget(pin);
    content->addSpacing(8);
    auto *dst = new QCheckBox(builtinCaption(u"CB_PS_DST"), this);
    dst->setObjectName(QStringLiteral("CB_PS_DST"));
    content->addWidget(dst);
    content->addStretch(1);

    config::Configuration &c = context.configuration();
    // The binder ties each control to its field in the record held by the context.
    m_binder.text(pin, c.pin);
    m_binder.flag(dst, c.dst);
}

} // namespace ui
