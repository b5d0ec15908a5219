#pragma once

class Navigator;

// Registers "信息录入", "信息快录", the confirmation window and "年份地区整理".
void registerEntryWindows(Navigator& navigator);
