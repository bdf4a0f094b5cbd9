#pragma once
#include <string>

// A run that starts on a later screen (--screen NAME) finds in the writable folder what a player would have left
// there by then. The candy box: the first lollipop, plain, of the flavour (the head with its margin, as the lollipop
// screen saves it). The eating screen: three such lollipops and a row of candies in each compartment of the candy
// box (as the box screen saves its piles). Pictures that are already there are kept; other screens need nothing.
namespace ScreenStart {
void leavePicturesFor(const std::string& screen, const std::string& flavor);
}
