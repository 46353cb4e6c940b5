/*
 * Chooses the language spoken by putting a catalogue in use, where null stands for English. An
 * empty result from LanguageCandidates marks a language that needs no catalogue.
 */
#include "app/language.hpp"

#include "platform/translation.hpp"

namespace rostermark {

std::string SpeakLanguage(std::string_view asked) {
    if (asked.empty()) {
        // English systems (and the C locale) look for no catalogue at all.
        const std::vector<std::string> languages = SystemLanguages();
        // The first system language decides: English ahead of German loads nothing.
        const bool english = languages.empty() || LanguageCandidates(languages.front()).empty();
        UseCatalog(english ? nullptr : LoadCatalog(CatalogFolder(), languages));
        return {};
    }
    const std::string code(asked);
    if (LanguageCandidates(code).empty()) {
        UseCatalog(nullptr);
        return {};
    }
    auto catalog = LoadCatalog(CatalogFolder(), {code});
    // Returns before UseCatalog, which keeps the language in use.
    if (catalog == nullptr) {
        std::string offered;
        for (const std::string& language : OfferedLanguages()) offered += (offered.empty() ? "" : ", ") + language;
        return Fill(Tr("no catalogue for the language {code}; the languages are {list}"),
                    {{"code", code}, {"list", offered}});
    }
    UseCatalog(std::move(catalog));
    return {};
}

std::vector<std::string> OfferedLanguages() {
    std::vector<std::string> languages{"en"};
    // "pseudo" is only left out of this list; SpeakLanguage has no test that turns it away.
    for (std::string& language : CatalogLanguages(CatalogFolder()))
        if (language != "pseudo") languages.push_back(std::move(language));
    return languages;
}

}  // namespace rostermark
