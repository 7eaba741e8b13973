/*
 * Holds the program's form and settings pointers and makes and frees the forms. CreateForms builds
 * the main window first, because its constructor creates and loads the settings, and then parents
 * three dialogs to it. DestroyForms frees the ё word lists form itself and lets deleting the main
 * window take the dialogs with it.
 */
#include "forms/globals.h"

#include "forms/exclusions_form.h"
#include "forms/main_form.h"
#include "forms/report_form.h"
#include "forms/settings_form.h"
#include "forms/yo_data_form.h"

namespace lm::ui {

TMainForm* MainForm = nullptr;
TExclusionsForm* ExclusionsForm = nullptr;
TReportForm* ReportForm = nullptr;
TSettingsForm* SettingsForm = nullptr;
TYoDataForm* YoDataForm = nullptr;
TSettings* AppSettings = nullptr;

void CreateForms(const std::string& ini_file_name) {
    MainForm = new TMainForm(ini_file_name);
    ExclusionsForm = new TExclusionsForm(MainForm);
    ReportForm = new TReportForm(MainForm);
    SettingsForm = new TSettingsForm(MainForm);
    // Made without a parent, so DestroyForms has to delete it on its own.
    YoDataForm = new TYoDataForm();
}

void DestroyForms() {
    delete YoDataForm;
    YoDataForm = nullptr;
    // The dialogs are children of the main window and go with it.
    SettingsForm = nullptr;
    ReportForm = nullptr;
    ExclusionsForm = nullptr;
    delete MainForm;
    MainForm = nullptr;
}

}  // namespace lm::ui
