#pragma once

#include <vector>

#include <QIcon>
#include <QPixmap>

class QAbstractButton;

namespace jvr::comunits {

// The tool-button glyphs of the framework, compiled into the program (so always "loaded"): each id
// a two-state bitmap, normal and disabled side by side. Ids: 1-12 the data-window actions (10-12 the
// marking trio, MarkingActions.h), 51 apply, 52 cancel, 53 close, 61-66 the windows' long actions
// (the constants below), 101-110 the navigator (first, prior, next, last, refresh, insert, edit,
// delete, post, cancel).
[[nodiscard]] bool ResLibLoaded() noexcept;

// Glyphs of actions whose captions are too long for a tool bar beside the others: short of room,
// the bar shows the glyph alone (ToolBarFit.h).
constexpr int kBillingGlyph = 61;           // a banknote: billing settings
constexpr int kVisibilityGlyph = 62;        // an eye: what is shown on the portal
constexpr int kLimitsGlyph = 63;            // bars under a line: greatest limits
constexpr int kUnloadOrderGlyph = 64;       // a list and an arrow out: the unload order
constexpr int kDownloadOrderGlyph = 65;     // a list and an arrow in: the download order
constexpr int kRegisterServicesGlyph = 66;  // a gear and a plus: services registered
// The bitmap of an id; null for an unknown id.
[[nodiscard]] QPixmap LoadGlyph(int id);
// Both states as an icon.
[[nodiscard]] QIcon GlyphIcon(int id);
// The ten navigator buttons in the order First, Prior, Next, Last, Insert, Delete, Edit, Post,
// Cancel, Refresh get their glyphs.
void LoadNavigatorGlyphs(const std::vector<QAbstractButton*>& buttons);

}  // namespace jvr::comunits
