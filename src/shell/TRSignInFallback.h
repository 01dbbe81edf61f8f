#pragma once

class TRAfterCaptureDispatch;
class TRNotificationWindow;
class TRServerManager;

// The user closed the login window: the captures that waited for the sign-in are not uploaded,
// but each is put on the clipboard and saved, and the user hears where; an item with no picture
// to keep is named as not uploaded.
void trKeepUploadsAwaitingSignIn(TRServerManager& uploads, TRAfterCaptureDispatch& dispatch,
                                 TRNotificationWindow& notices);
