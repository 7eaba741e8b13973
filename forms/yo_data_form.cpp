/*
 * Builds the ё word dictionary once, in the constructor, for the accessors to read.
 */
#include "forms/yo_data_form.h"

namespace lm::ui {

TYoDataForm::TYoDataForm() {
    setObjectName(QStringLiteral("YoDataForm"));
    FormCreate();
}

void TYoDataForm::FormCreate() { m_dictionary = BuildYoDictionary(); }

}  // namespace lm::ui
