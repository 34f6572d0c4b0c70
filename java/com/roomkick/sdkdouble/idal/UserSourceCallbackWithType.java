package com.roomkick.sdkdouble.idal;

/** Where the user came from, with the campaign. */
public interface UserSourceCallbackWithType {
    void onResult(boolean isOrganic, String userSource, String campaignName);
}
