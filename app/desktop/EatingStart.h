#pragma once
#include <string>

// A run that starts on the eating screen (--screen EatLayer) finds in the writable folder what a player would have
// left there by then: three plain lollipops of the flavour (the head with its margin, as the lollipop screen saves
// it) and a row of candies in each compartment of the candy box (as the box screen saves its piles). Pictures that
// are already there are kept.
namespace EatingStart {
void leavePictures(const std::string& flavor);
}
