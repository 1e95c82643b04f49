/*
 * Builds three project pages: New names a new configuration, Load lists the workspace's projects,
 * compares one with the open configuration and shows and restores its update history, and Save
 * saves, saves under a new name, writes a report sheet and exports a file. Button clicks become
 * calls on the context's commands or file work through the session's workspace. pageShown
 * refreshes texts and lists each time a page appears, and configurationShown clears or rechecks
 * state when another configuration is shown. On the Load page the restore button depends on two
 * selections: the project in the list must be the open configuration and a history entry with a
 * stored name must be chosen.
 */
#include "ProjectPages.h"

#include "app/ConfigurationCompare.h"
#include "app/ConfigurationName.h"
#include "app/ConfigurationTransfer.h"
#include "app/UpdateHistory.h"
#include "app/UpdateOutcome.h"
#include "config/ConfigurationFile.h"
#include "config/FileAccess.h"
#include "lang/KeyTable.h"
#include "lang/LanguageTexts.h"
#include "pdf/PdfSheet.h"
#include "report/SheetBuilder.h"
#include "report/SheetFile.h"
#include "ui/CompareDialog.h"
#include "ui/HistoryTexts.h"
#include "ui/LanguageApplier.h"
#include "ui/ProjectCommands.h"
#include "ui/widgets/PageParts.h"
#include "ui/widgets/Theme.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ui {

NewPage::NewPage(PageContext &context, QWidget *parent) : Page(PageId::New, context, parent)
{
    QVBoxLayout *content = buildFrame(QStringLiteral("P_New_Conf"), QStringLiteral("TntL_Title_NewConf"));
    auto *label = makeLabel(QStringLiteral("TntL_NewConf_Name"), this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("TntE_NewConf"));
    label->setBuddy(m_name);
    m_ok = new ThemedButton(QStringLiteral("TntB_NewConf"), builtinCaption(u"TntB_NewConf"), this);
    auto *row = new QHBoxLayout;
    row->addWidget(m_name, 1);
    row->addWidget(m_ok);
    // The field's text goes to newConfiguration exactly as typed, an empty one included.
    connect(m_ok, &QPushButton::clicked, this,
            [this] { m_context.commands().newConfiguration(m_name->text()); });
    // Enter in the field acts as the button, through the same click handler.
    connect(m_name, &QLineEdit::returnPressed, m_ok, &QPushButton::click);
    content->addWidget(label);
    content->addLayout(row);
    content->addStretch(1);
}

void NewPage::pageShown()
{
    // Starts from the open configuration's name, so a small edit gives a related name.
    m_name->setText(m_context.session().configurationName());
    // Typing starts a new name instead of adding to the open one's.
    m_name->selectAll();
}

void NewPage::configurationShown()
{
    // Emptied when another configuration is shown, so the old name is not offered again.
    m_name->clear();
}

LoadPage::LoadPage(PageContext &context, QWidget *parent) : Page(PageId::Load, context, parent)
{
    QVBoxLayout *content = buildFrame(QStringLiteral("P_Load_Conf"), QStringLiteral("TntL_Title_LoadConf"));
    auto *label = makeLabel(QStringLiteral("TntL_LoadConf_Select"), this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("TntLB_LoadConf"));
    label->setBuddy(m_list);
    setNameSource(m_list, {label});
    m_ok = new ThemedButton(QStringLiteral("TntB_LoadConf"), builtinCaption(u"TntB_LoadConf"), this);
    content->addWidget(label);
    content->addWidget(m_list, 1);
    m_compare = new ThemedButton(QStringLiteral("TntB_Compare_Conf"),
                                 lang::builtinText(u"Caption_Compare_Conf"), this);
    setTextKey(m_compare, u"Caption_Compare_Conf");
    // Compare stays off until a project is selected in the list.
    m_compare->setEnabled(false);
    m_openFile =
        new ThemedButton(QStringLiteral("TntB_Open_File"), lang::builtinText(u"Caption_Open_File"), this);
    setTextKey(m_openFile, u"Caption_Open_File");
    // Its tooltip names Ctrl+O too, in the window's language.
    setHintSource(m_openFile, m_openFile, QKeySequence::Open);
    connect(m_openFile, &QPushButton::clicked, this, &LoadPage::openFileRequested);
    auto *loadButtons = new QHBoxLayout;
    loadButtons->addWidget(m_openFile);
    loadButtons->addStretch(1);
    loadButtons->addWidget(m_compare);
    loadButtons->addWidget(m_ok);
    content->addLayout(loadButtons);
    // Any selection enables Compare; with none it turns off again.
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this] { m_compare->setEnabled(!m_list->selectedItems().isEmpty()); });
    connect(m_compare, &QPushButton::clicked, this, &LoadPage::compareWithOpen);
    // The current item may exist without being selected, e.g. after the user deselects it; load
    // then receives an empty name.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        const QListWidgetItem *item = m_list->currentItem();
        m_context.commands().load(item && item->isSelected() ? item->text() : QString());
    });
    // A double click loads that project at once, without the selection check.
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](const QListWidgetItem *item) { m_context.commands().load(item->text()); });

    // The history of the selected configuration, under its list.
    m_historyTitle =
        makeLabel(QStringLiteral("L_History_Title"), lang::builtinText(u"Mes_History_Title"), this);
    m_history = new QTreeWidget(this);
    m_history->setObjectName(QStringLiteral("HistoryList"));
    setNameSource(m_history, {m_historyTitle});
    // A flat list: no expand decorations, and one entry chosen at a time.
    m_history->setRootIsDecorated(false);
    m_history->setSelectionMode(QAbstractItemView::SingleSelection);
    // The columns are date, outcome and firmware, headed in pageShown.
    m_history->setColumnCount(3);
    m_history->header()->setStretchLastSection(true);
    m_historyTitle->setBuddy(m_history);
    m_restore = new ThemedButton(QStringLiteral("TntB_Restore_History"),
                                 lang::builtinText(u"Mes_History_Restore"), this);
    m_restore->setEnabled(false);
    content->addWidget(m_historyTitle);
    content->addWidget(m_history, 1);
    content->addWidget(m_restore, 0, Qt::AlignRight);
    // Each selection change in the project list rebuilds the history below it.
    connect(m_list, &QListWidget::itemSelectionChanged, this, &LoadPage::showHistory);
    connect(m_history, &QTreeWidget::itemSelectionChanged, this, &LoadPage::updateRestore);
    connect(m_restore, &QPushButton::clicked, this, &LoadPage::restoreEntry);
}

void LoadPage::pageShown()
{
    const lang::LanguageTexts &texts = m_context.texts();
    // Texts are read again on every showing, so a change of language reaches the title, headers
    // and restore button.
    m_historyTitle->setText(texts.text(u"Mes_History_Title"));
    m_history->setHeaderLabels({texts.text(u"Mes_History_Date"), texts.text(u"Mes_History_Outcome"),
                                texts.text(u"Mes_History_Firmware")});
    m_restore->setText(texts.text(u"Mes_History_Restore"));
    // The list is rebuilt each time, so projects added or removed on disk appear and the old
    // selection is dropped.
    refreshProjectList();
}

void LoadPage::configurationShown()
{
    // The open configuration may now match the selected project or no longer match it, which
    // decides whether Restore is possible.
    updateRestore();
}

void LoadPage::showImported(const QString &name)
{
    // After an import the list is read again and the imported name, when it is listed, becomes the
    // current item.
    refreshProjectList();
    const QList<QListWidgetItem *> found = m_list->findItems(name, Qt::MatchExactly);
    if (!found.isEmpty())
        m_list->setCurrentItem(found.first());
}

QString LoadPage::selectedName() const
{
    // Only a current item that is also selected counts; a current row without a selection gives an
    // empty name.
    const QListWidgetItem *item = m_list->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

namespace {

// The firmware the device runs after the update, with the one it ran before
// when that differs.
QString firmwareText(const app::HistoryEntry &entry)
{
    // E.g. before A and after B gives "A → B"; an empty before or one equal to the after version
    // gives only the after version.
    if (entry.firmwareBefore.isEmpty() || entry.firmwareBefore == entry.firmwareVersion)
        return entry.firmwareVersion;
    return entry.firmwareBefore + QStringLiteral(" \u2192 ") + entry.firmwareVersion;
}

} // namespace

void LoadPage::showHistory()
{
    m_history->clear();
    const QString name = selectedName();
    // A name that fails isSafeConfigurationName is never made part of a folder path, and the
    // history stays empty.
    if (!name.isEmpty() && app::isSafeConfigurationName(name)) {
        const app::UpdateHistory history(m_context.session().workspace().projectsFolder() + name +
                                         QLatin1Char('/'));
        const QList<app::HistoryEntry> entries = history.entries();
        // Walked in reverse, so the last entry that entries() gives is the top row.
        for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
            auto *item = new QTreeWidgetItem(m_history,
                                             {report::shownDateTime(it->time),
                                              historyOutcomeText(m_context.texts(), *it), firmwareText(*it)});
            // The entry's name is stored in the first column's UserRole; restoreEntry reads it and
            // updateRestore requires it.
            item->setData(0, Qt::UserRole, it->name);
        }
        if (entries.isEmpty()) {
            // A line that cannot be chosen.
            auto *none = new QTreeWidgetItem(m_history, {m_context.texts().text(u"Mes_History_None")});
            // Enabled but not selectable, and with no UserRole data, so this line can never enable
            // Restore.
            none->setFlags(Qt::ItemIsEnabled);
            none->setFirstColumnSpanned(true);
        }
        // The first two columns fit their contents; the last one stretches to the edge.
        m_history->resizeColumnToContents(0);
        m_history->resizeColumnToContents(1);
    }
    // Runs in every case, so clearing or changing the project selection also turns Restore off.
    updateRestore();
}

void LoadPage::updateRestore()
{
    const QTreeWidgetItem *entry = m_history->currentItem();
    const QString name = selectedName();
    // Enabled only for a selected entry with a stored name while the selected project is the open
    // configuration, e.g. listing project B while A is open keeps the button off.
    m_restore->setEnabled(entry && entry->isSelected() && !entry->data(0, Qt::UserRole).isNull() &&
                          !name.isEmpty() && name == m_context.session().configurationName());
}

void LoadPage::restoreEntry()
{
    // Checked again at click time, since the selections or the open configuration may have changed
    // after the button last updated.
    updateRestore();
    if (!m_restore->isEnabled())
        return;
    const QString name = selectedName();
    const QString entry = m_history->currentItem()->data(0, Qt::UserRole).toString();
    const app::UpdateHistory history(m_context.session().workspace().projectsFolder() + name +
                                     QLatin1Char('/'));
    // Read into a copy: an entry that cannot be read changes nothing.
    const QString path = history.entryFolder(entry) + QStringLiteral("Configuration.xml");
    // Opening a missing file would give the new-configuration values.
    if (!QFileInfo(path).isFile()) {
        m_context.showMessage(MessageKind::Error, QStringLiteral("Error_Load_Conf"), MessageButtons::Ok,
                              QDir::toNativeSeparators(path));
        return;
    }
    // The copy starts from the open record and is read into; the open record changes only through
    // replaceRecord below.
    config::Configuration restored = m_context.configuration();
    const config::LoadResult r = config::openConfigurationFile(path, restored);
    // Only Failed stops the restore; any other status is applied, unlike compareWithOpen, which
    // accepts only Loaded.
    if (r.status == config::LoadStatus::Failed) {
        m_context.showMessage(MessageKind::Error, QStringLiteral("Error_Load_Conf"), MessageButtons::Ok,
                              r.error);
        return;
    }
    // The history list is passed along with the restored record to replace the open one.
    m_context.replaceRecord(restored, {m_history, -1});
}

void LoadPage::refreshProjectList()
{
    m_list->clear();
    // The sub-folders of Projects/, in the order the listing gives them.
    m_list->addItems(QDir(m_context.session().workspace().projectsFolder())
                         .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted));
    // No current row, so nothing is selected until the user picks a project.
    m_list->setCurrentRow(-1);
    // Clearing the list does not always tell that the selection went.
    m_compare->setEnabled(false);
}

void LoadPage::compareWithOpen()
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    // Without a selection there is nothing to compare, so the click does nothing.
    if (selected.isEmpty())
        return;
    // The selected project's file is read into a fresh record, so the open configuration is left
    // untouched.
    const QString path = m_context.session().workspace().configurationFile(selected.first()->text());
    config::Configuration other;
    const config::LoadResult read = config::openConfigurationFile(path, other);
    if (read.status != config::LoadStatus::Loaded) {
        m_context.showMessage(MessageKind::Error, QStringLiteral("Error_Load_Conf"), MessageButtons::Ok,
                              read.error.isEmpty() ? QDir::toNativeSeparators(path) : read.error);
        return;
    }
    // The differences are computed with the listed project first and the open configuration
    // second.
    auto *dialog =
        new CompareDialog(app::compareConfigurations(other, m_context.configuration(), m_context.texts()),
                          m_context.texts(), window());
    // The dialog deletes itself when closed, so the page keeps no pointer to it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // A difference chosen in the dialog is passed on through the page's own differenceChosen
    // signal.
    connect(dialog, &CompareDialog::differenceChosen, this, &LoadPage::differenceChosen);
    // open() shows the dialog window-modal and returns at once.
    dialog->open();
}

SavePage::SavePage(PageContext &context, QWidget *parent) : Page(PageId::Save, context, parent)
{
    QVBoxLayout *content = buildFrame(QStringLiteral("P_Save_Conf"), QStringLiteral("TntL_Title_SaveConf"));
    content->addWidget(makeSubTitle(QStringLiteral("TntL_SaveConf_Save"), this).bar);
    auto *save = new ThemedButton(QStringLiteral("TntB_SaveConf"), builtinCaption(u"TntB_SaveConf"), this);
    // Saves under the open name through the commands.
    connect(save, &QPushButton::clicked, this, [this] { m_context.commands().save(); });
    content->addWidget(save, 0, Qt::AlignLeft);
    content->addSpacing(12);
    content->addWidget(makeSubTitle(QStringLiteral("TntL_SaveConf_Save_As"), this).bar);
    auto *label = makeLabel(QStringLiteral("TntL_SaveAsConf_Name"), this);
    m_saveAsName = new QLineEdit(this);
    m_saveAsName->setObjectName(QStringLiteral("TntE_SaveAsConf"));
    label->setBuddy(m_saveAsName);
    auto *saveAs =
        new ThemedButton(QStringLiteral("TntB_SaveAsConf"), builtinCaption(u"TntB_SaveAsConf"), this);
    connect(saveAs, &QPushButton::clicked, this,
            [this] { m_context.commands().saveAs(m_saveAsName->text()); });
    // Enter in the name field acts as Save As.
    connect(m_saveAsName, &QLineEdit::returnPressed, saveAs, &QPushButton::click);
    auto *row = new QHBoxLayout;
    row->addWidget(m_saveAsName, 1);
    row->addWidget(saveAs);
    content->addWidget(label);
    content->addLayout(row);
    content->addSpacing(12);
    m_sheet =
        new ThemedButton(QStringLiteral("TntB_Report_Sheet"), lang::builtinText(u"Rep_Sheet_Button"), this);
    m_sheetSecrets = new QCheckBox(lang::builtinText(u"Rep_Secrets_Box"), this);
    m_sheetSecrets->setObjectName(QStringLiteral("CB_Report_Secrets"));
    connect(m_sheet, &QPushButton::clicked, this, &SavePage::writeSheet);
    auto *sheetRow = new QHBoxLayout;
    sheetRow->addWidget(m_sheet);
    sheetRow->addWidget(m_sheetSecrets);
    sheetRow->addStretch(1);
    content->addLayout(sheetRow);
    auto *exportButton =
        new ThemedButton(QStringLiteral("TntB_Export_File"), lang::builtinText(u"Caption_Export_File"), this);
    setTextKey(exportButton, u"Caption_Export_File");
    connect(exportButton, &QPushButton::clicked, this, &SavePage::exportFile);
    content->addWidget(exportButton, 0, Qt::AlignLeft);
    // Both choosers default to the system save dialog; as members they can be replaced without
    // changing the callers.
    m_chooseSheetFile = [](QWidget *parent, const QString &title, const QString &suggested,
                           const QString &filters, QString *chosenFilter) {
        return QFileDialog::getSaveFileName(parent, title, suggested, filters, chosenFilter);
    };
    m_chooseExportFile = m_chooseSheetFile;
    content->addStretch(1);
}

void SavePage::pageShown()
{
    // Texts are set again on every showing so a change of language reaches them.
    m_sheet->setText(m_context.texts().text(u"Rep_Sheet_Button"));
    m_sheetSecrets->setText(m_context.texts().text(u"Rep_Secrets_Box"));
}

void SavePage::writeSheet()
{
    app::Session &session = m_context.session();
    const QString name = session.configurationName();
    // An unnamed configuration has no file to build a sheet from, so askForName is called instead.
    if (name.isEmpty()) {
        m_context.commands().askForName();
        return;
    }
    const QString configurationPath = session.workspace().configurationFile(name);
    const config::fileaccess::ReadResult saved =
        config::fileaccess::readRegularFile(configurationPath, config::fileaccess::kMaxTextFileBytes);
    // The sheet is built from the saved file, so the configuration is saved first when that file
    // cannot be read or its bytes differ from the serialized record; a save that fails or is
    // refused stops here.
    if ((!saved.ok() || saved.bytes != config::serializeConfiguration(session.configuration())) &&
        !m_context.commands().saveConfiguration())
        return;

    const lang::LanguageTexts &texts = m_context.texts();
    const QString pdfFilter = texts.text(u"Rep_Filter_Pdf") + QStringLiteral(" (*.pdf)");
    const QString htmlFilter = texts.text(u"Rep_Filter_Html") + QStringLiteral(" (*.html *.htm)");
    QString folder = session.reportFolder();
    // A stored folder that is missing or no longer a directory falls back to the home folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    // Preset to PDF; the dialog writes back the filter the user picked.
    QString filter = pdfFilter;
    QString path = m_chooseSheetFile(this, texts.text(u"Rep_File_Dialog"),
                                     QDir(folder).filePath(name + QStringLiteral(".pdf")),
                                     pdfFilter + QStringLiteral(";;") + htmlFilter, &filter);
    if (path.isEmpty())
        return;
    // The name's ending decides; without one, the filter chosen does.
    const QString suffix = QFileInfo(path).suffix().toLower();
    // E.g. "report" with the HTML filter becomes report.html, "report.pdf" stays PDF whatever the
    // filter, and "report.txt" with the PDF filter becomes report.txt.pdf.
    const bool html = suffix == u"html" || suffix == u"htm" || (suffix != u"pdf" && filter == htmlFilter);
    if (suffix != u"pdf" && suffix != u"html" && suffix != u"htm")
        path += html ? QStringLiteral(".html") : QStringLiteral(".pdf");

    // The folder is remembered for next time; a failure to write the settings is reported, but the
    // sheet is still written.
    session.setReportFolder(QFileInfo(path).absolutePath());
    if (const app::SettingsWriteResult r = session.writeSettings(); !r.ok)
        m_context.showMessage(MessageKind::Error, QStringLiteral("Error_Write_File"), MessageButtons::Ok,
                              r.error);

    report::SheetOptions options;
    options.configurationName = name;
    options.date = QDateTime::currentDateTime();
    options.programVersion = QCoreApplication::applicationVersion();
    // The box decides whether the secrets go into the sheet.
    options.includeSecrets = m_sheetSecrets->isChecked();
    options.languageCode = session.languageCode();
    // Built from the configuration file on disk, which the check above made match the open record.
    const report::SheetFileResult written = report::writeSheetFile(
        configurationPath, path, texts, options, html ? report::Format::Html : report::Format::Pdf,
        report::systemPaper(), &report::renderPdf);
    if (!written.written()) {
        m_context.showMessage(MessageKind::Error, QStringLiteral("Error_Write_File"), MessageButtons::Ok,
                              written.error);
        return;
    }
    m_context.showMessage(MessageKind::Information, QStringLiteral("Rep_Written"), MessageButtons::Ok,
                          QDir::toNativeSeparators(path));
}

void SavePage::exportFile()
{
    app::Session &session = m_context.session();
    const QString name = session.configurationName();
    if (name.isEmpty()) {
        m_context.commands().askForName();
        return;
    }
    // Whether the configuration has a file in the workspace yet.
    const bool saved = QFileInfo(session.workspace().configurationFile(name)).isFile();
    // Asks first when there are unsaved changes or there is no file yet.
    if (m_context.isChanged() || !saved) {
        switch (m_context.showMessage(MessageKind::Warning, QStringLiteral("Exp_Save_First"),
                                      MessageButtons::YesNoCancel)) {
        case MessageAnswer::Yes:
            if (!m_context.commands().saveConfiguration(true))
                return;
            break;
        case MessageAnswer::No:
            // No is accepted only when a file exists; that file is then exported as it stands,
            // without the unsaved changes.
            if (saved)
                break;
            m_context.showMessage(MessageKind::Error, QStringLiteral("Exp_Not_Saved"));
            return;
        // Cancel, or closing the message, stops the export.
        default:
            return;
        }
    }
    const lang::LanguageTexts &texts = m_context.texts();
    const QString filter = texts.text(u"Imp_Filter") + QStringLiteral(" (*.xml)");
    QString chosenFilter = filter;
    QString path =
        m_chooseExportFile(this, texts.text(u"Exp_File_Dialog"),
                           QDir::home().filePath(name + QStringLiteral(".xml")), filter, &chosenFilter);
    if (path.isEmpty())
        return;
    // A name with no ending gets .xml; a path that is a directory is left as it is.
    if (QFileInfo(path).suffix().isEmpty() && !QFileInfo(path).isDir())
        path += QStringLiteral(".xml");
    // The export is made from the saved workspace file by name, not from the record in memory.
    if (const app::ExportResult r = app::exportConfiguration(session.workspace(), name, path); !r.ok) {
        m_context.showMessage(MessageKind::Error, QStringLiteral("Error_Write_File"), MessageButtons::Ok,
                              r.error);
        return;
    }
    m_context.showMessage(MessageKind::Information, QStringLiteral("Exp_Written"), MessageButtons::Ok,
                          QDir::toNativeSeparators(path));
}

void SavePage::configurationShown()
{
    // Emptied when another configuration is shown, so an old name is not saved under by mistake.
    m_saveAsName->clear();
}

void SavePage::askForName()
{
    // Puts the cursor in the Save As name field so a name can be typed at once.
    m_saveAsName->setFocus();
}

} // namespace ui
