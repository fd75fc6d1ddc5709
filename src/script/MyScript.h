// Script lines: tokens, labels and commands, and the store of one script's lines with its
// cursor.
#pragma once
#include <array>
#include <cstdint>
#include <string>

using TokenArray = std::array<std::string, 16>;

constexpr int32_t ScriptCapacity = 10000;

extern int32_t ScriptPos;
extern int32_t ScriptSize;

void MyScriptInit();
void TokenizeLine(const std::string& line, TokenArray& tokens);
bool IsLabel(const std::string& text, int position);
bool IsCommand(const std::string& line, const std::string& command, TokenArray& tokens);

bool LoadScript(const std::string& path, bool descramble);
bool AtScriptEnd();
std::string NextLine();
void JumpToLabel(const std::string& label);
