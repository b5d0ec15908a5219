#pragma once

// Maps the Windows font names the program asks for ("宋体", "黑体", "华文彩云") to installed CJK fonts.
namespace FontSetup {

void install();

} // namespace FontSetup
