// ui: the user interface: canvases in four layers on a 750-unit reference width, rect
// transforms, images, texts, buttons, pointer-event sources and group opacity, with an event
// system routing mouse and touch to the front-most element. Depends on scene, render, assets
// and platform input. Never opens windows of its own (the game's window manager does).
#pragma once

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_submit.h"
