#pragma once
// The language the command and the windows speak: the one asked for, else
// the system's; English without a catalogue.

#include <string>
#include <string_view>
#include <vector>

namespace rostermark {

// Puts the catalogue of `asked` in use ("de", "ru_RU.UTF-8", "zh-Hans"; "en"
// for English; empty for the languages the system asks for, English when the
// programs have none of them). Gives what went wrong for a language asked
// for that has no catalogue, and then leaves the language in use as it was.
std::string SpeakLanguage(std::string_view asked);

// "en" and every language with a catalogue beside the programs, for the
// command's help and the windows' setting.
std::vector<std::string> OfferedLanguages();

}  // namespace rostermark
