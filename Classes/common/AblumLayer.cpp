/*
 * Defines the two static strings of AblumLayer, which start empty.
 */
#include "AblumLayer.h"

std::string AblumLayer::mailTitle;
std::string AblumLayer::mailcontent;
