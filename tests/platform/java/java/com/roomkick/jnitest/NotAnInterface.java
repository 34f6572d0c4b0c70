package com.roomkick.jnitest;

/** A class, which no proxy can implement. */
public class NotAnInterface {}
