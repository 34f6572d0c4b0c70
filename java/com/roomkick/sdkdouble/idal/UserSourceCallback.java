package com.roomkick.sdkdouble.idal;

/** Where the user came from. */
public interface UserSourceCallback {
    void onResult(boolean isOrganic, String userSource);
}
