// How an entry of a configuration's update history is told in the window's
// language: the Load page's history and the start panel say it alike.
#pragma once

#include "app/UpdateHistory.h"

#include <QString>

namespace lang {
class LanguageTexts;
}

namespace ui {

// The log's word for how an update ended, with the device's number within
// its session; a word this version does not know is shown as it is.
QString historyOutcomeText(const lang::LanguageTexts &texts, const app::HistoryEntry &entry);

} // namespace ui
