// The picture generator's one drawing kit (namespace art::kit). Every drawer includes this
// header and says `using namespace art::kit;`; no two things in the kit share a name.
//
// Quick reference
//   kit_pixels.h   colours   Shade(c, pct)  Mix(a, b, t)  Rgb  kInk (outline near-black)  kWhite
//                  noise     Hash  Hash01  ValueNoise  Fractal  Bayer  Rng
//                  shapes    Fill  Frame  Line  FillOval  Oval  FillCircle  Circle  Bevel
//                  regions   Copy  MirrorX  MirrorY  CopyMirrorX  MakeMask  NoHoles  ClosePinholes
//                            AddOutline
//   kit_text.h     Text / TextWidth / TextMono (5x7 pixel font), Caption / CaptionWidth /
//                  CaptionHeight / CaptionFit (DejaVu Sans Bold), TextStyle Solid Outlined,
//                  BigCaption  Label  TextScaled
//   kit_shapes.h   ShadedOval  FlatOval  FillTri  ThickLine  RoundRect  Panel  InkOval  InkLimb
//                  Outline  Sprite
//   kit_scenery.h  BandGradient  Gradient  Hill  Cloud  Soil  Stone  Layer  Root  Crystal
//                  StandingCrystal  Meadow
//   kit_pipes.h    PipeOpenings  PipeIcon  PipeColour
//   kit_puppet.h   the characters' puppets: Canvas, shapes in design units (Ellipse Disc Capsule
//                  Rect Poly RotEllipse Union Minus), Tones, Part / Flat / FlatRing / Dot / DotLine,
//                  faces (Eyes MouthAt), effects (DrawFx), Pose, Rig
//   stage_frame.h  DrawFrame  PlaceStrip (the frame every stage background shares)
#pragma once
#include "kit_pipes.h"
#include "kit_pixels.h"
#include "kit_puppet.h"
#include "kit_scenery.h"
#include "kit_shapes.h"
#include "kit_text.h"
#include "stage_frame.h"
