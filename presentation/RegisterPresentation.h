#pragma once
// [SECTION] RegisterPresentation: the presentation components, by the names the templates use.

void RegisterPresentationComponents();
