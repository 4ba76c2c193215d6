#pragma once
// The text of a tip as its body or open data carries it: a native text, a script's value, or the
// first element of the pair of "SHOW_NEW_POP_TIP".
#include <any>
#include <string>

std::string TipText(const std::any& body);
