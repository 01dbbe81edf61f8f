#pragma once

namespace velmora {

// Visual kinds of markers. Compass names refer to the stage, whose y grows upwards: N is the
// larger y. Both ends of a line or arrow use kLineEnd.
namespace marker_kind {
constexpr int kLineEnd = 200;
constexpr int kN = 201;
constexpr int kS = 202;
constexpr int kW = 203;
constexpr int kE = 204;
constexpr int kNW = 205;
constexpr int kSE = 206;
constexpr int kSW = 207;
constexpr int kNE = 208;
}  // namespace marker_kind

}  // namespace velmora
