#include "checks/style_sheets.h"

#include "analysis/css_refs.h"
#include "analysis/line_text.h"
#include "analysis/link_resolve.h"
#include "analysis/page_list.h"

namespace lm {

const StyleSheet& StyleSheetSet::Get(const std::string& path) {
    Slot* slot;
    {
        std::lock_guard lock(m_mutex);
        auto& kept = m_sheets[path];
        if (!kept) kept = std::make_unique<Slot>();
        slot = kept.get();
    }
    // Read outside the lock: other threads go on with other sheets meanwhile.
    std::call_once(slot->Read, [&] { slot->Sheet = Read(path); });
    return slot->Sheet;
}

StyleSheet StyleSheetSet::Read(const std::string& path) const {
    StyleSheet sheet;
    sheet.Path = path;
    sheet.Links = ExtractStyleSheetLinks(path, m_max_bytes);
    const auto target_of = [&](std::string_view entry) {
        std::string target;
        // url(#name) points into the document that uses the style, not to a file.
        if (entry.starts_with('#')) return target;
        if (m_address) {
            const PlacedEntry placed = PlaceEntry(*m_address, entry);
            if (placed.Place == EntryPlace::Local) EntryFilePathInto(m_folder_text, path, placed.Entry, target, true);
            // Outside the address's path: the folder has no such file, which
            // the path from the folder's root shows as missing.
            if (placed.Place == EntryPlace::Local || placed.Place == EntryPlace::External) return target;
        }
        if (IsLocalLink(entry)) EntryFilePathInto(m_folder_text, path, entry, target, m_address.has_value());
        return target;
    };
    ForEachEntry(sheet.Links.LoadedResources, [&](std::string_view e) { sheet.Targets.push_back(target_of(e)); });
    ForEachEntry(sheet.Links.StyleSheets, [&](std::string_view e) {
        std::string target = target_of(e);
        if (!target.empty()) sheet.Imports.push_back(std::move(target));
    });
    return sheet;
}

}  // namespace lm
