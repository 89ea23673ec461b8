// Reads a resource through the shared file layer, so sounds obey the same folders as everything else.
#include "sound/resource_bytes.h"

#include "base/files.h"
#include "base/utf.h"

#include <iterator>
#include <sstream>

std::string ReadResourceBytes(const std::string& name)
{
    StreamHandle stream = OpenResource(utf8_to_wide(name));
    if (auto* buffer = dynamic_cast<std::stringstream*>(stream.Get())) return buffer->str();
    return std::string(std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>());
}
