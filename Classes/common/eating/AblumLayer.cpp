#include "eating/AblumLayer.h"

std::string AblumLayer::mailTitle;
std::string AblumLayer::mailcontent;
