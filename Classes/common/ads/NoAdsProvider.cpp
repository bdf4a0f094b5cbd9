/*
 * Holds the one shared provider, built on the first request.
 */
#include "ads/NoAdsProvider.h"

NoAdsProvider& NoAdsProvider::getInstance() {
    static NoAdsProvider instance;
    return instance;
}
