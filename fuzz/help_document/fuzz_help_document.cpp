// Any bytes as a help document: reading and laying it out either succeeds or fails with one of the
// document's own errors, and the laid-out items run downward to the total height.
#include "gui/text/rich_text_document.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ios>
#include <stdexcept>
#include <string>

namespace {

constexpr int kWrapWidth = 120;
constexpr int kLineHeight = 13;

plexa::size MeasureByChars(const std::u16string& text)
{
    return {static_cast<int>(text.size()) * 6, kLineHeight};
}

void CheckLayout(RichTextDocument& document)
{
    document.SetLineHeight(kLineHeight);
    int previous = 0;
    for (const RichTextItem& item : document.Items()) {
        if (item.bottom < previous || (item.kind == RichTextItemKind::Picture && !item.picture)) std::abort();
        previous = item.bottom;
    }
    if (document.TotalHeight() != previous || document.LineCount() < 1) std::abort();
    document.SetFirstLine(static_cast<unsigned>(document.LineCount() - 1));
}

} // namespace

// Without the pictures beside the target every seed's picture is refused, and the layout of pictures
// is never reached: that is a broken build, not a passing run.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RichTextDocument seed;
    if (!seed.TryParse("<help><img src=\"help_sniper.bmp\"/></help>")) std::abort();
    try {
        seed.Build(kWrapWidth, MeasureByChars);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the help pictures beside the target cannot be loaded: %s\n", e.what());
        std::abort();
    }
    if (seed.Items().empty() || seed.Items().front().kind != RichTextItemKind::Picture) {
        std::fprintf(stderr, "the help picture beside the target does not decode\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RichTextDocument document;
    document.TryParse(std::string(reinterpret_cast<const char*>(data), size));
    try {
        document.Build(kWrapWidth, MeasureByChars);
    } catch (const char* text) {
        if (std::string(text) != rich_text_errors::kUnknownTag) std::abort();
        return 0;
    } catch (const std::ios_base::failure&) { // a picture that is not in the resources folder
        return 0;
    } catch (const std::invalid_argument&) { // text or a name that is not UTF-8
        return 0;
    } catch (const std::runtime_error& e) {
        if (std::string(e.what()) != rich_text_errors::kPictureOutsideResources) std::abort();
        return 0;
    }
    CheckLayout(document);
    return 0;
}
