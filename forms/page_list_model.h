#pragma once
// The page list as the main window's list view shows it: the entries stay in
// the window's vector; the model only answers for the visible rows.

#include <QAbstractTableModel>

#include <vector>

#include "analysis/folder_scan.h"

namespace lm::ui {

class PageListModel : public QAbstractTableModel {
public:
    PageListModel(const std::vector<PageEntry>& pages, QObject* parent);

    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The vector was refilled.
    void Reset();
    // The size of the entry at `row` changed.
    void RowChanged(int row);
    // Called before the entries are reordered, then Moved after.
    void AboutToMove();
    // The entries were reordered: old_row_of[k] is where the entry now at k was.
    void Moved(const std::vector<size_t>& old_row_of);

private:
    const std::vector<PageEntry>& m_pages;
};

}  // namespace lm::ui
