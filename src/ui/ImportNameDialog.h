// The question asked when a configuration file is taken into the workspace
// under a name that is already used: another name, or replace the
// configuration of that name (its file is kept in its history).
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lang {
class LanguageTexts;
}

namespace ui {

struct ImportNameAnswer
{
    enum class Choice { Cancel, Rename, Replace };
    Choice choice = Choice::Cancel;
    QString name; // the other name, with Rename
};

class ImportNameDialog : public QDialog
{
    Q_OBJECT
public:
    // taken: the name already used; suggested: a free name to offer;
    // isTaken tells whether a typed name is used too.
    ImportNameDialog(const lang::LanguageTexts &texts, const QString &taken, const QString &suggested,
                     std::function<bool(const QString &)> isTaken, QWidget *parent = nullptr);

    ImportNameAnswer answer() const { return m_answer; }

private:
    // The typed name can be imported under: the button follows, and the
    // reason it cannot is shown beside.
    void judgeName();

    const lang::LanguageTexts &m_texts;
    std::function<bool(const QString &)> m_isTaken;
    QLineEdit *m_name = nullptr;
    QLabel *m_problem = nullptr;
    QPushButton *m_import = nullptr;
    ImportNameAnswer m_answer;
};

} // namespace ui
