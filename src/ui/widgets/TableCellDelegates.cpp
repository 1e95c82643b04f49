/*
 * Supplies the cell editors of the message and number grids. Phone number cells get a line edit
 * whose validator strips phone separators as they arrive, and profile cells get a combo box
 * listing profile numbers with their captions. Both editors are named CellEditor. Outside editing,
 * the profile delegate shows a stored digit with its caption, and a choice is stored the moment it
 * is picked.
 */
#include "TableCellDelegates.h"

#include "lang/LanguageTexts.h"
#include "ui/widgets/SmsTableModel.h"

#include <QComboBox>
#include <QLineEdit>

namespace ui {
namespace {

// The names of the profiles the numbers 0 to 6 select; 7 to 9 name none.
constexpr QStringView kProfileKeys[] = {
    u"Profile_Always",  u"Profile_Weekly_1", u"Profile_Weekly_2", u"Profile_Weekly_3",
    u"Profile_Daily_1", u"Profile_Daily_2",  u"Profile_Daily_3",
};

// The profile number a cell holds as one digit, or -1.
int singleDigit(const QString &text)
{
    // "3" gives 3, while "12", "" and "a" give -1.
    return text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9' ? text.at(0).digitValue() : -1;
}

} // namespace

QValidator::State PhoneSeparatorFilter::validate(QString &input, int &pos) const
{
    // Never rejects input, only removes the separators, whether the text is typed or pasted.
    const QString kept = withoutPhoneSeparators(input);
    if (kept.size() != input.size()) {
        // The cursor moves back by the number of separators removed before it: with two of them
        // ahead of position 5, it ends at 3.
        pos -= int(input.left(pos).size() - withoutPhoneSeparators(QStringView(input).left(pos)).size());
        input = kept;
    }
    return Acceptable;
}

QWidget *PhoneCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    // Only a line edit gets the filter; any other default editor is returned as it is.
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setObjectName(QStringLiteral("CellEditor"));
        edit->setValidator(new PhoneSeparatorFilter(edit));
    }
    return editor;
}

ProfileCellDelegate::ProfileCellDelegate(const lang::LanguageTexts &texts, QObject *parent)
    : QStyledItemDelegate(parent), m_texts(texts)
{
}

QString ProfileCellDelegate::caption(int number) const
{
    // Numbers outside the list show as plain digits.
    if (number < 0 || number >= kProfileNumbers)
        return QString::number(number);
    // 7 to 9 are allowed in the file but select no profile of the configuration.
    const QStringView key = number < int(std::size(kProfileKeys)) ? kProfileKeys[number] : u"Profile_None";
    // For 2 this gives "2 - " followed by the current language's text for Profile_Weekly_2.
    return QStringLiteral("%1 - %2").arg(number).arg(m_texts.messageText(key));
}

QString ProfileCellDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    const int number = singleDigit(value.toString());
    // Text other than a single digit is shown as stored.
    return number < 0 ? QStyledItemDelegate::displayText(value, locale) : caption(number);
}

QWidget *ProfileCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                           const QModelIndex &) const
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("CellEditor"));
    // Each item's data is the number as text, the form the cell stores, so findData can match the
    // stored value.
    for (int n = 0; n < kProfileNumbers; ++n)
        box->addItem(caption(n), QString::number(n));
    // A choice from the list is the edit: it is stored at once.
    connect(box, &QComboBox::activated, this, [this, box] {
        // createEditor is const, but emitting the delegate's signals needs a non-const object.
        auto *self = const_cast<ProfileCellDelegate *>(this);
        emit self->commitData(box);
        emit self->closeEditor(box, QAbstractItemDelegate::NoHint);
    });
    return box;
}

void ProfileCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = qobject_cast<QComboBox *>(editor);
    if (!box)
        return;
    const QString stored = index.data(Qt::EditRole).toString();
    int at = box->findData(stored);
    // A stored value not in the list, such as two digits or empty text, gets an item of its own at
    // the top, so opening the editor does not change it. An earlier such item at index 0 is
    // removed first, so at most one extra item exists.
    if (at < 0) {
        if (box->count() > kProfileNumbers)
            box->removeItem(0);
        box->insertItem(0, stored, stored);
        at = 0;
    }
    box->setCurrentIndex(at);
}

void ProfileCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                       const QModelIndex &index) const
{
    // The chosen item's number text goes through the model's setData, which writes the record.
    if (auto *box = qobject_cast<QComboBox *>(editor))
        model->setData(index, box->currentData(), Qt::EditRole);
}

} // namespace ui
