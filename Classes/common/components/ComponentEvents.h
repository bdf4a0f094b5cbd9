#pragma once
// The names of the events components fire. Each constant's text is its own name, so a screen can subscribe with the
// constant or the text alike; keys are compared as whole texts, case-sensitive.

#define ORV_EVENT_KEY(name) inline constexpr char name[] = #name;

ORV_EVENT_KEY(ComponentTouchBegan)
ORV_EVENT_KEY(ComponentTouchMove)
ORV_EVENT_KEY(ComponentTouchMoveALL)
ORV_EVENT_KEY(ComponentTouchMoveInRect)
ORV_EVENT_KEY(ComponentTouchMoveStand)
ORV_EVENT_KEY(ComponentTouchEnd)
ORV_EVENT_KEY(ComponentTouchCancle)

ORV_EVENT_KEY(InertiaInvoking)
ORV_EVENT_KEY(Inertiaing)
ORV_EVENT_KEY(InertiaStop)

ORV_EVENT_KEY(FrameChange)
ORV_EVENT_KEY(FrameChangeeEnd)

ORV_EVENT_KEY(FallThingstartFall)
ORV_EVENT_KEY(FallThingfallEnd)
// Declared with the pour events; nothing fires them.
ORV_EVENT_KEY(FallThingMoveEnd)
ORV_EVENT_KEY(FallThingPause)
ORV_EVENT_KEY(FallThingResume)

ORV_EVENT_KEY(ACCLE_ROTE_END)
ORV_EVENT_KEY(ACCLE_ROTE_BACK)
ORV_EVENT_KEY(ACCLE_ROTE_NULL)

#undef ORV_EVENT_KEY
