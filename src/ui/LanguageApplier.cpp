/*
 * Puts language texts on widgets found by object name. applyLanguageTexts indexes the named
 * widgets once, then walks lang::keys() to set captions and header cells. A second pass then sets
 * the captions of widgets that carry a text key of their own. applyExplanations adds tooltips from
 * kExplanations, and DialogTranslations keeps at most one Qt translator installed.
 */
#include "LanguageApplier.h"

#include "lang/KeyTable.h"
#include "lang/LanguageTexts.h"
#include "ui/widgets/Theme.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QHash>
#include <QLabel>
#include <QLibraryInfo>
#include <QSet>
#include <QTranslator>

namespace ui {
namespace {

// Only buttons and labels take a caption; any other widget type is left unchanged.
void setCaption(QWidget *widget, const QString &text)
{
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        button->setText(text);
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        // Captions are plain text: a translation must not turn into markup.
        label->setTextFormat(Qt::PlainText);
        // Only a label with a buddy draws the accelerator itself.
        label->setText(label->buddy() ? text : withoutMnemonics(text));
    }
}

void setHeader(QAbstractItemView *view, int column, const QString &text)
{
    QAbstractItemModel *model = view->model();
    // A view without a model, or a column past its last one, gets nothing.
    if (!model || column >= model->columnCount())
        return;
    model->setHeaderData(column, Qt::Horizontal, headerText(text));
}

// A control and the message key of the tooltip that explains it.
struct Explanation
{
    const char *control;
    QStringView key;
};

constexpr Explanation kExplanations[] = {
    {"TntL_AI1_High_RTN", u"Hint_AI1_High_RTN"},
    {"TntL_AI1_Low_RTN", u"Hint_AI1_Low_RTN"},
};

} // namespace

void applyExplanations(QWidget *root, const lang::LanguageTexts &texts)
{
    for (const Explanation &e : kExplanations) {
        const QString text = texts.messageText(e.key);
        // Unlike the caption lookup, every descendant with this name gets the tooltip, not only
        // the first one.
        for (QWidget *control : root->findChildren<QWidget *>(QLatin1String(e.control))) {
            // The tooltip uses plainToolTip's form, while the accessible description keeps the
            // text as it is.
            control->setToolTip(plainToolTip(text));
            control->setAccessibleDescription(text);
        }
    }
}

QStringList applyLanguageTexts(QWidget *root, const lang::LanguageTexts &texts)
{
    // One walk over the window instead of one search per key.
    QHash<QString, QWidget *> byName;
    QSet<QString> shared;
    auto add = [&](QWidget *widget) {
        const QString name = widget->objectName();
        if (name.isEmpty())
            return;
        // The first widget seen keeps the name, and root is added first; a later widget with the
        // same name only marks it as shared.
        if (byName.contains(name))
            shared.insert(name);
        else
            byName.insert(name, widget);
    };
    add(root);
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : widgets)
        add(widget);

    QStringList sharedKeys;
    auto find = [&](const QString &name) -> QWidget * {
        // A shared name is reported once, and only when some key looks it up.
        if (shared.contains(name) && !sharedKeys.contains(name))
            sharedKeys.append(name);
        return byName.value(name);
    };

    for (const lang::KeyDef &key : lang::keys()) {
        switch (key.kind) {
        case lang::KeyKind::Message:
            break;
        case lang::KeyKind::Header:
            // For a key such as Grid_T2, chopped(3) names the view Grid, and the last digit 2
            // gives column 1.
            if (auto *view = qobject_cast<QAbstractItemView *>(find(key.key.chopped(3).toString())))
                setHeader(view, key.key.back().digitValue() - 1, texts.text(key.key));
            break;
        case lang::KeyKind::Caption: {
            const QString name = key.key == u"Telvarin" ? QStringLiteral("TntL_Title") : key.key.toString();
            if (QWidget *widget = find(name))
                setCaption(widget, texts.text(key.key));
            break;
        }
        }
    }
    // Runs after the key table, so a widget's own text key wins over a caption set above; root is
    // not in this list.
    for (QWidget *widget : widgets) {
        if (const QString key = textKeyOf(widget); !key.isEmpty())
            setCaption(widget, texts.messageText(key));
    }
    return sharedKeys;
}

DialogTranslations::DialogTranslations() = default;

DialogTranslations::~DialogTranslations()
{
    // Removed from the application before the unique_ptr deletes it.
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

void DialogTranslations::install(int code)
{
    // Qt's translation files per language code.
    static constexpr const char *kFiles[] = {nullptr, nullptr, "qtbase_it", "qtbase_de", "qtbase_es"};
    // The old translator is removed first, so a failed load leaves none installed rather than the
    // previous language.
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    // An out-of-range code also installs nothing.
    const char *file = code >= 0 && code < int(std::size(kFiles)) ? kFiles[code] : nullptr;
    if (!file)
        return;
    auto translator = std::make_unique<QTranslator>();
    // Kept only if it both loads and installs; otherwise the unique_ptr frees it.
    if (translator->load(QLatin1String(file), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator.get()))
        m_translator = std::move(translator);
}

} // namespace ui
