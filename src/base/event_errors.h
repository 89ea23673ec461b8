// The event kit's own error family; texts are fixed because the error box shows them.
#pragma once

#include <stdexcept>

namespace ttl {

class exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class typelist_error : public exception {
public:
    typelist_error() : exception("typelist error") {}
};

class function_error : public exception {
public:
    function_error() : exception("ttl::func::function error") {}
};

class signal_error : public exception {
public:
    signal_error() : exception("signal error") {}
};

} // namespace ttl
