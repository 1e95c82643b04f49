// The project commands of the window: New, Load, Save and Save As of named
// configurations, Open File (a configuration file from anywhere taken into
// the workspace), the one save operation with its checks, and the question
// asked when the window closes.
#pragma once

#include "config/ConfigurationChecks.h"
#include "ui/ImportNameDialog.h"

#include <QObject>
#include <functional>

namespace ui {

class PageContext;

class ProjectCommands : public QObject
{
    Q_OBJECT
public:
    explicit ProjectCommands(PageContext &context, QObject *parent = nullptr);

    // The one save operation: checks, write, clean point, "saved" box. False
    // when nothing is open, a check refused or the file could not be written
    // (each told in a box, but the first).
    // quiet: no "saved" box, for callers that show the save their own way.
    bool saveConfiguration(bool quiet = false);

    // Saves the open configuration; with none open, asks for a name (the
    // Save page with its Save As field) and answers false.
    bool saveOrAskForName();
    // Nothing is open to save into: the user is asked for a name.
    void askForName() { emit nameNeeded(); }

    void newConfiguration(const QString &name);
    void load(const QString &name);
    void save();
    void saveAs(const QString &name);

    // Asks for a configuration file (the chooser), then imports it.
    void openFile();
    // Takes a configuration file, or a folder holding one, into the workspace
    // and opens it, as Load would: the unsaved-work question first; a file
    // the reader refuses changes nothing and says why; a name already used
    // asks for another name or to replace that configuration (its file is
    // kept in its history).
    void importFile(const QString &path);

    // Asks which file to open: (parent, title, folder to start in, filters,
    // the filter chosen) -> the file, or empty. Tests answer with their own.
    using FileChooser = std::function<QString(QWidget *parent, const QString &title, const QString &folder,
                                              const QString &filters, QString *chosenFilter)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // Asks for another name, or to replace, when the name offered is used:
    // (parent, the name used, a free name to suggest) -> the answer.
    using NameChooser =
        std::function<ImportNameAnswer(QWidget *parent, const QString &taken, const QString &suggested)>;
    void setNameChooser(NameChooser chooser) { m_chooseName = std::move(chooser); }

    // True when the window may close.
    bool closeQuery();

signals:
    // The record was replaced by a new or loaded configuration: show it.
    void configurationReplaced();
    // The open configuration's name changed.
    void titleChanged();
    // The record was written to its file.
    void saved();
    // A name is needed before the configuration can be saved.
    void nameNeeded();
    // A check refused the save and its box was closed: the refused value is
    // to be shown.
    void refused(const config::CheckFailure &failure);
    // A file was taken into the workspace as this configuration, now open.
    void imported(const QString &name);

private:
    bool acceptNewName(const QString &name);
    bool saveOldQuestion();
    bool createFolder(const QString &name);
    void openName(const QString &name);
    // Load after the question: the file is read into a copy first.
    void openConfiguration(const QString &name);

    PageContext &m_context;
    FileChooser m_chooseFile;
    NameChooser m_chooseName;
};

} // namespace ui
