// Any bytes as the cached copy of the UI description, and as a language file: the load fails cleanly or
// succeeds, a failure leaves the tables alone, and a successful load leaves a copy that the next load
// reuses byte for byte.
#include "app/resources/resource_manager.h"
#include "support/temp_folder.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

const char kDescription[] =
    "<ui><Forms>"
    "<set width=\"480\" height=\"640\"><form id=\"2\">"
    "<item id=\"6\" tabIndex=\"0\" orderIndex=\"0\" x1=\"2\" y1=\"96\" x2=\"478\" y2=\"640\">1</item></form></set>"
    "<set width=\"640\" height=\"480\"><form id=\"2\">"
    "<item id=\"6\" tabIndex=\"0\" orderIndex=\"0\" x1=\"2\" y1=\"2\" x2=\"546\" y2=\"478\"/></form></set>"
    "</Forms><Languages>"
    "<language value=\"en\" file_name=\"english.xml\"/><language value=\"fz\" file_name=\"fuzz.xml\"/>"
    "</Languages></ui>";
const char kEnglish[] = "<l><Fonts><f id=\"base\" file_name=\"b.ttf\"/></Fonts><Strings><s id=\"1\">One</s></Strings>"
                        "<widget_strings><s id=\"1\">Board</s></widget_strings></l>";
const char kCopy[] = "cached_resources.dat";
// Stands for the description's digest in an input, so a copy can pass the digest check and reach the fill.
const char kDigestToken[] = "@digest@";

test_support::TempFolder& Folder()
{
    static test_support::TempFolder folder;
    static const bool written = [] {
        folder.WriteResource("resources.dat", kDescription);
        folder.WriteResource("english.xml", kEnglish);
        return true;
    }();
    (void)written;
    return folder;
}

// A text that does not convert may throw out of the load; that, too, must leave the tables alone.
void LoadAndCheck(ResourceManager& resources, const std::u16string& code, int width, int height)
{
    const std::size_t before = resources.Layout().size();
    LoadResult result = LoadResult::Failed;
    try {
        result = resources.Load(code, width, height);
    } catch (const std::invalid_argument&) {
        if (resources.Layout().size() != before) std::abort();
        return;
    }
    if (result != LoadResult::Loaded) {
        if (resources.Layout().size() != before) std::abort();
        return;
    }
    const std::string copy = Folder().ReadSetting(kCopy);
    if (resources.Load(code, width, height) != LoadResult::Loaded) std::abort();
    if (Folder().ReadSetting(kCopy) != copy) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    test_support::TempFolder& folder = Folder();
    // Screen sizes around the sets' sizes, and odd ones such as 0.
    const int width = data[0] * 4;
    const int height = data[1] * 4;
    const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);

    std::string copy = bytes;
    static const std::string digest = DigestText(kDescription);
    for (std::size_t at = copy.find(kDigestToken); at != std::string::npos; at = copy.find(kDigestToken, at)) {
        copy.replace(at, sizeof kDigestToken - 1, digest);
        at += digest.size();
    }

    ResourceManager resources;
    folder.WriteSetting(kCopy, copy);
    LoadAndCheck(resources, u"en", width, height);

    std::filesystem::remove(folder.Settings() / kCopy);
    folder.WriteResource("fuzz.xml", bytes);
    LoadAndCheck(resources, u"fz", width, height);
    return 0;
}
