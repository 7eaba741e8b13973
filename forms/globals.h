#pragma once
// The program's forms and settings: created once at start-up, in this order,
// and living until the program ends.

#include <string>

namespace lm {
class TSettings;
}

namespace lm::ui {

class TMainForm;
class TExclusionsForm;
class TReportForm;
class TSettingsForm;
class TYoDataForm;

extern TMainForm* MainForm;
extern TExclusionsForm* ExclusionsForm;
extern TReportForm* ReportForm;
extern TSettingsForm* SettingsForm;
extern TYoDataForm* YoDataForm;
// Created and loaded by the main window, freed with it, never saved by it.
extern TSettings* AppSettings;

// Creates the five forms: the main window first (it loads the settings from
// `ini_file_name`), then the exclusions, report and settings dialogs, and last
// the ё word lists.
void CreateForms(const std::string& ini_file_name);
// Destroys them in the opposite order.
void DestroyForms();

}  // namespace lm::ui
