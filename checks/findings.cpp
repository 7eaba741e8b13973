#include "checks/findings.h"

namespace lm {

std::string_view FindingKindName(FindingKind kind) {
    switch (kind) {
        case FindingKind::MissingResource: return "missing-resource";
        case FindingKind::BrokenLink: return "broken-link";
        case FindingKind::BrokenAnchor: return "broken-anchor";
        case FindingKind::UnusedAnchor: return "unused-anchor";
        case FindingKind::UnreferencedFile: return "unreferenced-file";
        case FindingKind::UnjudgeableBase: return "unjudgeable-base";
        case FindingKind::YoWord: return "yo-word";
        case FindingKind::DoubtfulWord: return "doubtful-word";
        case FindingKind::Unreadable: return "unreadable";
        case FindingKind::PageTooLarge: return "page-too-large";
    }
    return "";
}

}  // namespace lm
