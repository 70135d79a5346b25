/*
 * Holds the requests the game makes as plain state for others to poll, and passes links straight
 * to the link opener, whose result tells the caller whether the link was accepted.
 */
#include "engine/app/AppServices.h"

namespace pw {

AppServices::AppServices(Log& log, Trace& trace) : links_(log, trace), lifecycle_(trace) {}

void AppServices::quit() { quitRequested_ = true; }

void AppServices::setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

void AppServices::setVersion(std::string version) { version_ = std::move(version); }

void AppServices::setPointerVisible(bool visible) { pointerVisible_ = visible; }

void AppServices::setPointerLocked(bool locked) { pointerLocked_ = locked; }

bool AppServices::openLink(const std::string& url) { return links_.open(url); }

}  // namespace pw
