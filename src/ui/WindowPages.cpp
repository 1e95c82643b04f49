/*
 * Holds the main window's menu as a table of entries. Each entry gives its page id, object and
 * caption names, icon, group and a factory that builds its page from the shared PageContext. Most
 * pages come from the plain make<P> factory. The load, save and update pages get factories that
 * also wire their signals to ProjectCommands or to the context. Callers reach the tables only
 * through menuEntries, menuShortcut and menuGroup.
 */
#include "WindowPages.h"

#include "ui/CompareDialog.h"
#include "ui/ProjectCommands.h"
#include "ui/pages/DateTimePage.h"
#include "ui/pages/InputPage.h"
#include "ui/pages/OutputPage.h"
#include "ui/pages/PhonePage.h"
#include "ui/pages/PreferencesPage.h"
#include "ui/pages/ProjectPages.h"
#include "ui/pages/UpdatePage.h"

namespace ui {

namespace {

// Factory for pages whose constructor takes only the context and a parent and that need no extra
// connections.
template <typename P> Page *make(PageContext &context, QWidget *parent)
{
    return new P(context, parent);
}

// The save callback captures the context by reference, so the context must outlive the page.
Page *makeUpdatePage(PageContext &context, QWidget *parent)
{
    // An update starts only from a saved configuration.
    auto *page = new UpdatePage(
        context, [&context] { return context.commands().saveConfiguration(true); }, parent);
    // When the update page needs a name, it asks ProjectCommands for one.
    QObject::connect(page, &UpdatePage::nameNeeded, &context.commands(), &ProjectCommands::askForName);
    return page;
}

Page *makeLoadPage(PageContext &context, QWidget *parent)
{
    auto *page = new LoadPage(context, parent);
    // A chosen difference is turned into a reveal target against the current configuration, so the
    // control that differs is brought into view.
    QObject::connect(page, &LoadPage::differenceChosen, &context, [&context](const app::Difference &d) {
        context.reveal(revealOf(d, context.configuration()));
    });
    QObject::connect(page, &LoadPage::openFileRequested, &context.commands(), &ProjectCommands::openFile);
    // Import results reach the page however the import was started.
    QObject::connect(&context.commands(), &ProjectCommands::imported, page, &LoadPage::showImported);
    return page;
}

Page *makeSavePage(PageContext &context, QWidget *parent)
{
    auto *page = new SavePage(context, parent);
    // Nothing is open to save into: the Save As field gets the keyboard.
    QObject::connect(&context.commands(), &ProjectCommands::nameNeeded, page, &SavePage::askForName);
    return page;
}

// The last field of each entry is a factory with the shape Page *(PageContext &, QWidget *), which
// make<P> and the make...Page functions all share.
const MenuEntry kEntries[] = {
    {PageId::New, "TntL_New_Menu", "New Configuration", "I_New", ":/icons/new.svg", MenuGroup::Projects,
     make<NewPage>},
    {PageId::Load, "TntL_Load_Menu", "Load Configuration", "I_load", ":/icons/load.svg", MenuGroup::Projects,
     makeLoadPage},
    {PageId::Save, "TntL_Save_Menu", "Save Configuration", "I_Save", ":/icons/save.svg", MenuGroup::Projects,
     makeSavePage},
    {PageId::Update, "TntL_Update_Menu", "Update Device", "I_Update", ":/icons/update.svg", MenuGroup::Device,
     makeUpdatePage, true},
    {PageId::Preferences, "TntL_Preference_Menu", "Software Preferences", "I_Preferences",
     ":/icons/preferences.svg", MenuGroup::Device, make<PreferencesPage>},
    {PageId::Phone, "TntL_Phone_Menu", "Phone Setting", "I_Phone", ":/icons/phone.svg", MenuGroup::Alarm,
     make<PhonePage>},
    {PageId::Input, "TntL_Input_Menu", "Input Setting", "I_Input", ":/icons/input.svg", MenuGroup::Alarm,
     make<InputPage>},
    {PageId::Output, "TntL_Output_Menu", "Output Setting", "I_Output", ":/icons/output.svg", MenuGroup::Alarm,
     make<OutputPage>},
    {PageId::DateTime, "TntL_Date_Menu", "Date & Time Setting", "I_Date", ":/icons/date.svg",
     MenuGroup::Alarm, make<DateTimePage>},
};

// menuGroup uses the enum's value as the index into this array, so the groups must stay in the
// order of their MenuGroup values.
const MenuGroupDef kGroups[] = {
    {MenuGroup::Projects, "P_Main_Functions", "TntL_MainFun", "Main Functions", 0, false},
    {MenuGroup::Device, nullptr, nullptr, nullptr, 0, true},
    {MenuGroup::Alarm, "P_Alarm_Setting", "TntL_AlarmSetting", "Alarm Setting", 8, false},
};

} // namespace

std::span<const MenuEntry> menuEntries()
{
    return kEntries;
}

QKeySequence menuShortcut(std::size_t position)
{
    // The digit keys have consecutive Qt key codes, so position 0 gives Alt+1 and position 2 gives
    // Alt+3.
    return QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + int(position)));
}

const MenuGroupDef &menuGroup(MenuGroup group)
{
    // The group's numeric value is used directly as the index into kGroups.
    return kGroups[int(group)];
}

} // namespace ui
