// Screenshots of the window.
//
// A BMP of the whole window goes to Screenshots\ of the program folder; a TGA
// goes into a template picture of the interface (the screen kind by the back
// surface's width, or the thumbnail of a saved game) and then to the program
// folder. Files are numbered past the highest "ScreenShot<n>" present, with at
// least three digits (ScreenShot007, ScreenShot1000). A failed write leaves no
// file and gives no name.
#pragma once

#include <string>
#include <string_view>

namespace graphics {

enum class TScreenshotKind { Screen, Save };

// The number after "ScreenShot" in a file name, -1 when it has none.
int ScreenshotNumber(std::string_view fileName);
// The name of the next screenshot with that extension in an engine folder.
std::string NextScreenshotName(std::string_view folder, std::string_view extension);

// Saves the window as a 24-bit BMP; true with the file's engine path in fileName.
bool TakeScreenshotBMP(std::string& fileName);
// Saves the window, scaled to the template's size, as a 16-bit TGA; false (no
// file) when the template is missing. A template that is not an uncompressed
// 16-bit picture raises ELoadError naming it.
bool TakeScreenshotTGA(TScreenshotKind kind, std::string& fileName);

}  // namespace graphics
