#pragma once
// Names of the interface ids this code knows, so a log or a test can say what a host asked for.

#include "host/vst3/vst3_base.h"

#include <string>

namespace vst3
{
/** The interface's name ("IComponent"), or nullptr for an id not declared here. */
const char* InterfaceName(const char8* iid);

/** An id (16 bytes in this platform's order) as its four published words in hexadecimal, 32
    upper-case digits ("E831FF31F2D54301928EBBEE25697802" for IComponent): the same text on
    every platform, as hosts write class ids. */
std::string UidText(const char8* id);
} // namespace vst3
