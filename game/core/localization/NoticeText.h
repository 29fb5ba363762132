#pragma once
// The notice bars' text (in game and on the main menu) in the current language. Notices are sent
// as their text-table keys (the Chinese texts); the bars translate them as they arrive, so a sender
// never needs to know the language.
//
//   NoticeText("当前钻石不足");    // "Not enough diamonds" in English
//   NoticeText("获得钻石x3");      // matches the key "获得钻石x{0}": "Diamonds x3"
//   NoticeText("获得步枪子弹*30");  // "获得{0}*{1}" with the ammunition's name translated as well
//
// A notice put together from a key with places is matched against the table's keys with places: the
// literal parts must all appear in order and each place takes at least one character; among several
// matching keys the one with the most literal text wins (ties go to the smaller key), and each value
// that is itself a key is translated. A notice that is no key shows as sent; when the language is
// English and such a notice holds non-ASCII text, one warning per notice names it.

#include <string>

namespace game {

std::string NoticeText(const std::string& msg);

}  // namespace game
