#include "slide/startgr.h"

#include "common/screen/inigraph.h"
#include "platform/bgi/graphics.h"
#include "platform/pc/pc.h"
#include "slide/error.h"
#include "slide/exit.h"
#include "slide/program.h"

namespace slide {

void Start_graphics() {
  // A Ctrl-Break from the window, or a key script that ran out, leaves
  // graphics mode before the break message.
  dospc::Machine().SetBreakHandler([] {
    bgi::closegraph();
    CtrlBreakHandler();
  });
  if (!dosprog::StartGraphicsMode(prog.Ibm8514flag, dosprog::GraphicsProfile{true})) Error_and_out(kErrNoVideoMode);
  if (!prog.MenuMode) RegisterLastHeader();
}

}  // namespace slide
