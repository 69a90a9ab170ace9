// The talking face: while a unit speaks, its face is shown in the game screen's
// face layer and the name line and speech fill the dialogue labels.
//
// The face is composed by the game screens' face generator; a line over the radio
// gets static: rows torn sideways and short grey-blue runs, drawn from the visual
// stream 18 (never a synchronised one). The labels are filled by word wrapping,
// which never loses text.
#pragma once

#include <cstdint>
#include <vector>

namespace map {

constexpr int32_t kDialogueLabels = 7;
constexpr int32_t kDialogueWidth = 550;

void DrawTalkingFace();  // The speaker's face of a dialogue, over the view.
// Static over a width x height picture (row by row).
void AddFaceNoise16(std::vector<uint16_t>& pixels, int32_t width, int32_t height);
void AddFaceNoise32(std::vector<uint32_t>& pixels, int32_t width, int32_t height);
// The face pictures kept between frames freed (the layer is destroyed).
void FreeTalkingFace();

}  // namespace map
