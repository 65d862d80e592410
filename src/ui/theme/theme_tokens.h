#pragma once

#include "ui/theme/theme_color.h"

// The colours every view takes, by name: the base tokens and, with the
// opacity in per cent in their names, the derived ones.
namespace orlune::theme {

using C = ThemeColor;

inline constexpr ColorRef foreground{C::foreground};
inline constexpr ColorRef mutedInk{C::mutedInk};
inline constexpr ColorRef hairline{C::hairline};
inline constexpr ColorRef contentFill{C::contentFill};
inline constexpr ColorRef selectionFill{C::selectionFill};
inline constexpr ColorRef selectionInk{C::selectionInk};
inline constexpr ColorRef toolbarHeaderFill{C::toolbarHeaderFill};
inline constexpr ColorRef glassCardFill{C::glassCardFill};
inline constexpr ColorRef glassHairline{C::glassHairline};
inline constexpr ColorRef glassDivider{C::glassDivider};
inline constexpr ColorRef glassCardShadow{C::glassCardShadow};
inline constexpr ColorRef green{C::green};
inline constexpr ColorRef indigo{C::indigo};
inline constexpr ColorRef yellow{C::yellow};
inline constexpr ColorRef red{C::red};
inline constexpr ColorRef blue{C::blue};
inline constexpr ColorRef purple{C::purple};
inline constexpr ColorRef workTypeLabelInk{C::workTypeLabelInk};
inline constexpr ColorRef workTypeSageInk{C::workTypeSageInk};
inline constexpr ColorRef workTypeWarmGrayFill{C::workTypeWarmGrayFill};
inline constexpr ColorRef workTypeSageInkIncreased{C::workTypeSageInkIncreased};
inline constexpr ColorRef coral{C::coral};
inline constexpr ColorRef violetBlue{C::violetBlue};
inline constexpr ColorRef amber{C::amber};
inline constexpr ColorRef tomato{C::tomato};
inline constexpr ColorRef mint{C::mint};
inline constexpr ColorRef white{C::white};
inline constexpr ColorRef black{C::black};
inline constexpr ColorRef tertiaryLabel{C::tertiaryLabel};

inline constexpr ColorRef coral13{C::coral, 0.13};
inline constexpr ColorRef violetBlue10{C::violetBlue, 0.10};
inline constexpr ColorRef amber14{C::amber, 0.14};
inline constexpr ColorRef tomato12{C::tomato, 0.12};
inline constexpr ColorRef mint18{C::mint, 0.18};
inline constexpr ColorRef mint55{C::mint, 0.55};
inline constexpr ColorRef selectionFill11{C::selectionFill, 0.11};
inline constexpr ColorRef selectionFill32{C::selectionFill, 0.32};
inline constexpr ColorRef selectionFill35{C::selectionFill, 0.35};
inline constexpr ColorRef selectionFill3_5{C::selectionFill, 0.035};
inline constexpr ColorRef selectionFill2_5{C::selectionFill, 0.025};
inline constexpr ColorRef mutedInk24{C::mutedInk, 0.24};
inline constexpr ColorRef mutedInk55{C::mutedInk, 0.55};
inline constexpr ColorRef mutedInk60{C::mutedInk, 0.6};
inline constexpr ColorRef mutedInk74{C::mutedInk, 0.74};
inline constexpr ColorRef mutedInk82{C::mutedInk, 0.82};
inline constexpr ColorRef mutedInk92{C::mutedInk, 0.92};
inline constexpr ColorRef foreground3{C::foreground, 0.03};
inline constexpr ColorRef foreground5{C::foreground, 0.05};
inline constexpr ColorRef foreground6{C::foreground, 0.06};
inline constexpr ColorRef foreground8{C::foreground, 0.08};
inline constexpr ColorRef foreground10{C::foreground, 0.1};
inline constexpr ColorRef blue20{C::blue, 0.2};
inline constexpr ColorRef purple20{C::purple, 0.2};
inline constexpr ColorRef purple40{C::purple, 0.4};
inline constexpr ColorRef workTypeSageInk45{C::workTypeSageInk, 0.45};
inline constexpr ColorRef workTypeSageFill16{C::workTypeSageFill, 0.16};
inline constexpr ColorRef white4{C::white, 0.04};
inline constexpr ColorRef white36{C::white, 0.36};
inline constexpr ColorRef white84{C::white, 0.84};
inline constexpr ColorRef black2{C::black, 0.02};
inline constexpr ColorRef black18{C::black, 0.18};
inline constexpr ColorRef black25{C::black, 0.25};
inline constexpr ColorRef black28{C::black, 0.28};
inline constexpr ColorRef navy46{C::navy, 0.46};
inline constexpr ColorRef deepBlue18{C::deepBlue, 0.18};
inline constexpr ColorRef midnight14{C::midnight, 0.14};
inline constexpr ColorRef slateNavy32{C::slateNavy, 0.32};

// The side of the square frame of a small icon, in pixels.
inline constexpr double iconSize = 16;

}  // namespace orlune::theme
