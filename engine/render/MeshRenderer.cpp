/*
 * Stops a misspelt shape at creation by throwing; an empty shape passes, and names are compared
 * exactly, case included.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Error.h"
#include "engine/scene/Describe.h"

namespace pw {

PW_COMPONENT(MeshRenderer);

void MeshRenderer::onCreate() {
    if (!shape.empty() && shape != "box" && shape != "sphere" && shape != "cylinder")
        throw EngineError(describeSelf() + ": shape \"" + shape + "\" is none of box, sphere, cylinder");
}

}  // namespace pw
