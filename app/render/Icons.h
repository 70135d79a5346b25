#pragma once
// The UI's pictures drawn as vector shapes, by the picture's name: a coin, coins, a gift box, a lock, a
// steering wheel, a ship's helm; and the reward wheel's coloured, labelled segments (WheelLook.h). They are
// sharp at every size and need no files.
#include <string>

struct ImDrawList;
struct ImFont;

namespace pw {

class PrizeWheel;

// Draws the picture `name` into the rect from (x0, y0) to (x1, y1); false when no shape has that name.
bool drawIcon(ImDrawList* dl, const std::string& name, float x0, float y0, float x1, float y1, float alpha = 1);
// The names drawIcon knows.
bool isIcon(const std::string& name);

// The wheel's pieces round the rect's centre, turned `turnDegrees` clockwise, each with its label.
void drawWheel(ImDrawList* dl, ImFont* font, const PrizeWheel& wheel, float turnDegrees, float x0, float y0, float x1, float y1);

}  // namespace pw
