#pragma once

// The widgets both programs' request windows are made of: a tool bar, the filter's radio groups,
// the grid with its navigator, and the legend of the kinds' colours in its group box.
class QGroupBox;
class QToolBar;

namespace jvr::comunits {
class ColourLegend;
class DBGrid;
class DBNavigator;
class RadioGroupBox;
}  // namespace jvr::comunits
