DemoVersion = 2
