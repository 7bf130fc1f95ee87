/*
 * Gives the painting room's shared brush variables their storage and start values.
 */
#include "toolkit/painting_room_state.h"

BrushSettings* PaintingRoomBrush = nullptr;
PaintingBrushValues PaintingRoomBrushValues = {kBrushShapeRound, 15, 0, {0, 0, 0}, {"", ""}};
int32_t StarPercent = 25;
int32_t RingPercent = 80;
int32_t BrushEvenSizes = 0;
