#pragma once
#include <string>

// The album popup of the eating screen. Its share texts are set once at start-up.
class AblumLayer {
public:
    static std::string mailTitle;
    static std::string mailcontent;
};
