/*
 * Asks what to do when an import's name is taken: import under another name, or replace the
 * existing configuration. m_answer stays Cancel unless the Import or Replace handler sets it just
 * before accept(). judgeName runs once at construction and on every edit, so the Import button
 * always matches the current text. m_texts is held by reference, so the texts must outlive the
 * dialog.
 */
#include "ImportNameDialog.h"

#include "app/ConfigurationName.h"
#include "config/XmlText.h"
#include "lang/LanguageTexts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

ImportNameDialog::ImportNameDialog(const lang::LanguageTexts &texts, const QString &taken,
                                   const QString &suggested, std::function<bool(const QString &)> isTaken,
                                   QWidget *parent)
    : QDialog(parent), m_texts(texts), m_isTaken(std::move(isTaken))
{
    setObjectName(QStringLiteral("ImportNameDialog"));
    setWindowTitle(texts.text(u"Imp_Name_Title"));
    auto *layout = new QVBoxLayout(this);
    auto *question = new QLabel(texts.text(u"Imp_Name_Taken").arg(config::quoted(taken)), this);
    // Plain text, so a quoted name cannot be read as markup.
    question->setTextFormat(Qt::PlainText);
    question->setWordWrap(true);
    // About sixty average characters wide, so the question wraps into few lines.
    question->setMinimumWidth(question->fontMetrics().averageCharWidth() * 60);
    layout->addWidget(question);
    auto *label = new QLabel(texts.text(u"Imp_Name_Label"), this);
    m_name = new QLineEdit(suggested, this);
    m_name->setObjectName(QStringLiteral("ImportName"));
    m_name->setMaxLength(int(app::kMaxConfigurationName));
    // Selected, so typing replaces the suggestion.
    m_name->selectAll();
    label->setBuddy(m_name);
    layout->addWidget(label);
    layout->addWidget(m_name);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("ImportNameProblem"));
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setWordWrap(true);
    QPalette red = m_problem->palette();
    red.setColor(QPalette::WindowText, QColor(0xB0, 0, 0));
    m_problem->setPalette(red);
    layout->addWidget(m_problem);

    auto *buttons = new QDialogButtonBox(this);
    m_import = buttons->addButton(texts.text(u"Imp_Import"), QDialogButtonBox::AcceptRole);
    m_import->setObjectName(QStringLiteral("ImportUnderName"));
    // A DestructiveRole button makes the box emit neither accepted nor rejected; its own clicked
    // handler sets the answer and accepts.
    auto *replace = buttons->addButton(texts.text(u"Imp_Replace"), QDialogButtonBox::DestructiveRole);
    replace->setObjectName(QStringLiteral("ImportReplace"));
    buttons->addButton(texts.text(u"Csv_Cancel"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(m_import, &QPushButton::clicked, this, [this] {
        // The name is taken exactly as typed, with no trimming.
        m_answer = {ImportNameAnswer::Choice::Rename, m_name->text()};
        accept();
    });
    connect(replace, &QPushButton::clicked, this, [this] {
        m_answer = {ImportNameAnswer::Choice::Replace, {}};
        accept();
    });
    // Only the Cancel button reaches this; Esc rejects through QDialog directly, and both leave
    // the answer at Cancel.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_name, &QLineEdit::textChanged, this, &ImportNameDialog::judgeName);
    m_import->setDefault(true);
    judgeName();
}

void ImportNameDialog::judgeName()
{
    const QString name = m_name->text();
    QString problem;
    // The safety check comes first, so an unsafe name never reaches isTaken; an empty name shows
    // no reason but still disables Import.
    if (!name.isEmpty() && !app::isSafeConfigurationName(name))
        problem = m_texts.text(u"Error_Conf_Name_Not_Valid");
    else if (!name.isEmpty() && m_isTaken(name))
        problem = m_texts.text(u"Imp_Name_Used");
    m_problem->setText(problem);
    // Screen readers get the same reason that is shown in red.
    m_name->setAccessibleDescription(problem);
    m_import->setEnabled(!name.isEmpty() && problem.isEmpty());
}

} // namespace ui
