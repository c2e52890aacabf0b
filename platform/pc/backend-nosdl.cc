// Stands in for backend-sdl.cc in builds without SDL2.
#include "platform/pc/backend.h"

namespace dospc {

std::unique_ptr<Backend> MakeSdlBackend(std::string& error) {
  error = "this build has no SDL2 (install libsdl2-dev and rebuild)";
  return nullptr;
}

}  // namespace dospc
