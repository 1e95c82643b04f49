/*
 * Stores a control's shared message key as a dynamic property and turns captions into their shown
 * text by resolving ampersand marks.
 */
#include "Captions.h"

#include <QVariant>
#include <QWidget>

namespace ui {

namespace {
const char kTextKey[] = "textKey";
}

void setTextKey(QWidget *control, QStringView key)
{
    control->setProperty(kTextKey, key.toString());
}

QString textKeyOf(const QWidget *control)
{
    return control->property(kTextKey).toString();
}

QString withoutMnemonics(QStringView caption)
{
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != u'&') {
            shown.append(caption[i]);
        } else if (i + 1 < caption.size() && caption[i + 1] == u'&') {
            shown.append(u'&');
            ++i;
        }
    }
    return shown;
}

QString headerText(QStringView caption)
{
    return caption.toString().replace(QStringLiteral("&&"), QStringLiteral("&"));
}

} // namespace ui
