/*
 * Presents the main window's page vector as a two-column table of caption and size in bytes. The
 * vector is held by reference and never copied. The owner changes the vector itself and then tells
 * the model what happened: Reset after a refill, RowChanged after a page's size is measured, and
 * AboutToMove before a reorder with Moved after it, so that views and persistent indexes follow
 * the entries.
 */
#include "forms/page_list_model.h"

#include "ui/text_conversion.h"

namespace lm::ui {

PageListModel::PageListModel(const std::vector<PageEntry>& pages, QObject* parent)
    : QAbstractTableModel(parent), m_pages(pages) {}

// A table has no child rows, so any valid parent gets zero rows.
int PageListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_pages.size()); }

int PageListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant PageListModel::data(const QModelIndex& index, int role) const {
    // A row past the vector's end answers empty rather than reading outside the vector.
    if (!index.isValid() || index.row() >= int(m_pages.size())) return {};
    const PageEntry& entry = m_pages[size_t(index.row())];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        if (index.column() == 0) return Utf8(entry.Caption);
        // In bytes, digits only; empty until the page is measured.
        return entry.Size == kSizeNotMeasured ? QString() : QString::number(entry.Size);
    }
    if (role == Qt::TextAlignmentRole && index.column() == 1) return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant PageListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) return section == 0 ? QStringLiteral("Веб-страница") : QStringLiteral("Размер");
    if (role == Qt::TextAlignmentRole) return int((section == 1 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

void PageListModel::Reset() {
    beginResetModel();
    endResetModel();
}

// Only the size column changes this way, so only that one cell is announced.
void PageListModel::RowChanged(int row) { emit dataChanged(index(row, 1), index(row, 1)); }

void PageListModel::AboutToMove() { emit layoutAboutToBeChanged(); }

void PageListModel::Moved(const std::vector<size_t>& old_row_of) {
    std::vector<int> new_row(old_row_of.size());
    // Inverts the mapping. With old_row_of = {2, 0, 1}, the entry from old row 2 is now at row 0,
    // which gives new_row = {1, 2, 0}.
    for (size_t k = 0; k < old_row_of.size(); ++k) new_row[old_row_of[k]] = int(k);
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    // Each persistent index, the view's selection and current row included, moves to its entry's
    // new row, so the selection follows the page rather than the position.
    for (const QModelIndex& i : persistent) moved.push_back(index(new_row[size_t(i.row())], i.column()));
    changePersistentIndexList(persistent, moved);
    emit layoutChanged();
}

}  // namespace lm::ui
