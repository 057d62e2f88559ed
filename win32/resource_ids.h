#pragma once
// Ids of the program's resources, shared by swaptide.rc and the code.

#define kProgramIconId 1
