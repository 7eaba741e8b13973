#pragma once
// The ё word lists, built once at start-up and kept for the whole run. The
// form is never shown.

#include <QWidget>

#include "checks/yo_dictionary.h"

namespace lm::ui {

class TYoDataForm : public QWidget {
public:
    TYoDataForm();

    const YoWordList& YoWords() const { return m_dictionary.YoWords; }
    const YoWordList& DoubtfulWords() const { return m_dictionary.DoubtfulWords; }
    const YoDictionary& Dictionary() const { return m_dictionary; }

private:
    void FormCreate();

    YoDictionary m_dictionary;
};

}  // namespace lm::ui
