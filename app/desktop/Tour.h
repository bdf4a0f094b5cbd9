#pragma once

// What the headless run plays when it is given no script: every screen the game has, with a picture of each.
inline constexpr const char* kTourScript = R"(# The built-in tour
wait 1.0
screenshot 01-loading-tent
wait 2.6
screenshot 02-loading-treats
wait 4.2
expect screen LoadingLayer
wait 0.6
screenshot 03-page-turn
wait 1.2
expect screen HomeLayer
wait 0.6
screenshot 04-home-candy
wait 3.0
screenshot 05-home
expect visible btn_play
tap btn_play
wait 1.8
screenshot 06-ad-interlude
wait 2.5
screenshot 07-after-play
)";
